' Prints one "layout:" line per online display that names it by vendor, model and serial
' (never by display ID) with its bounds, its mode in points and pixels with the refresh rate,
' what it mirrors and whether it is the main display; the save-layout test compares these.

Function DescribeIdentity(d As CGDisplayQZX) As String
  If d = Nil Then Return "-"
  If d.Handle = 0 Then Return "-"
  Return Str(d.VendorNumber) + "/" + Str(d.ModelNumber) + "/" + Str(d.SerialNumber)
End Function

Function DescribeMode(d As CGDisplayQZX) As String
  Dim m As CGDisplayModeQZX = d.DisplayMode
  If m <> Nil Then Return Str(m.Width) + "x" + Str(m.Height) + " points " + Str(m.PixelWidth) + "x" + Str(m.PixelHeight) + " pixels " + Str(m.RefreshRate) + " Hz"
  Dim mode As Dictionary = d.CurrentMode
  Return Str(mode.Value(CGDisplayQZX.kCGDisplayWidth)) + "x" + Str(mode.Value(CGDisplayQZX.kCGDisplayHeight)) + " points " + Str(mode.Value(CGDisplayQZX.kCGDisplayRefreshRate)) + " Hz"
End Function

For Each described As CGDisplayQZX In CGDisplayQZX.GetOnlineDisplayList
  Dim box As CGRectQZX = described.Bounds
  Dim mainText As String = ""
  If described.IsMain Then mainText = " main"
  Print "layout: " + DescribeIdentity(described) + " at " + Str(box.X) + "," + Str(box.Y) + " " + Str(box.Width) + "x" + Str(box.Height) + ", " + DescribeMode(described) + ", mirrors " + DescribeIdentity(described.MirrorsDisplay) + mainText
Next
