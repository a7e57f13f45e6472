' Saves the display layout as a script: it prints a host-language script that, when run later,
' puts the displays back as they are now. Each display is found again by its vendor, model and
' serial number (display IDs change when displays are reconnected), its mode is chosen by its
' size in points and in pixels and its refresh rate, and the mirroring and the origins follow,
' all in one CGDisplayConfigQZX transaction whose commit level is one variable at the top of
' the printed script. A display that is missing then is named, and the others are restored.
'
'   build/tools/plughost/plughost examples/save-layout.bas > my-layout.bas
'   build/tools/plughost/plughost my-layout.bas
'
' The origins come from Bounds, a CGRectQZX of the sibling plug-in, which the saver needs.

' A string literal of the host language for s: quoted, with its quotes doubled.
Function Quoted(s As String) As String
  Dim out As String = """"
  For i As Integer = 1 To Len(s)
    Dim ch As String = Mid(s, i, 1)
    If ch = """" Then out = out + """"
    out = out + ch
  Next
  Return out + """"
End Function

' The display's product name from its information dictionary, else its ID.
Function DisplayName(d As CGDisplayQZX) As String
  Dim u As UInt32 = d.Handle
  Dim fallback As String = "display " + Str(u)
  Dim info As Dictionary = d.Info
  If info = Nil Then Return fallback
  If Not info.HasKey("DisplayProductName") Then Return fallback
  Dim names As Dictionary = info.Value("DisplayProductName")
  If names = Nil Then Return fallback
  If Not names.HasKey("en_US") Then Return fallback
  Return names.Value("en_US")
End Function

' The arguments that find the display again: vendor, model, serial and its name.
Function Identity(d As CGDisplayQZX) As String
  Return Str(d.VendorNumber) + ", " + Str(d.ModelNumber) + ", " + Str(d.SerialNumber) + ", " + Quoted(DisplayName(d))
End Function

' The arguments of ChooseMode for the display's current mode: points, pixels, refresh rate.
' Mode objects (10.6 on) give the pixels; a mode dictionary knows only the points.
Function ModeArguments(d As CGDisplayQZX) As String
  Dim m As CGDisplayModeQZX = d.DisplayMode
  If m <> Nil Then
    Return Str(m.Width) + ", " + Str(m.Height) + ", " + Str(m.PixelWidth) + ", " + Str(m.PixelHeight) + ", " + Str(m.RefreshRate)
  End If
  Dim mode As Dictionary = d.CurrentMode
  Dim w As Integer = mode.Value(CGDisplayQZX.kCGDisplayWidth)
  Dim h As Integer = mode.Value(CGDisplayQZX.kCGDisplayHeight)
  Dim rate As Double = mode.Value(CGDisplayQZX.kCGDisplayRefreshRate)
  Return Str(w) + ", " + Str(h) + ", " + Str(w) + ", " + Str(h) + ", " + Str(rate)
End Function

Dim displays() As CGDisplayQZX = CGDisplayQZX.GetOnlineDisplayList
Assert UBound(displays) >= 0, "no display is online"
Assert displays(0).Bounds <> Nil, "save-layout needs the sibling plug-in: display origins come as CGRectQZX"

' The variable name of the display with this ID in the printed script, "Nil" if not saved.
Function VariableOf(handle As Integer) As String
  For i As Integer = 0 To UBound(displays)
    If displays(i).Handle = handle Then Return "display" + Str(i + 1)
  Next
  Return "Nil"
End Function

Function NameOf(handle As Integer) As String
  For Each d As CGDisplayQZX In displays
    If d.Handle = handle Then Return Quoted(DisplayName(d))
  Next
  Return Quoted("display " + Str(handle))
End Function

Print "' Display layout saved by save-layout.bas on Mac OS X " + Simulator.SystemVersion + "."
Print "' Running it puts the displays back as they were: each display is found again by its"
Print "' vendor, model and serial number, switched to the mode of the same size in points and"
Print "' pixels and the same refresh rate, mirrored as it was and moved to its origin, all in one"
Print "' configuration transaction. A display that is not connected is named and left out."
Print ""
Print "' How long the layout lasts: CGDisplayConfigQZX.kCGConfigureForAppOnly (until this program"
Print "' ends), CGDisplayConfigQZX.kCGConfigureForSession (until logout) or"
Print "' CGDisplayConfigQZX.kCGConfigurePermanently."
Print "Dim commitLevel As Integer = CGDisplayConfigQZX.kCGConfigureForSession"
Print ""
Print "Dim config As New CGDisplayConfigQZX"
Print "Dim claimed() As Integer"
Print "Dim missing As Integer = 0"
Print "Dim refused As Integer = 0"
Print ""
Print "Function IsClaimed(handle As Integer) As Boolean"
Print "  For Each h As Integer In claimed"
Print "    If h = handle Then Return True"
Print "  Next"
Print "  Return False"
Print "End Function"
Print ""
Print "' The online display with this vendor, model and serial number that no earlier line took,"
Print "' or Nil, after saying that it is missing."
Print "Function FindDisplay(vendor As Integer, model As Integer, serial As Integer, name As String) As CGDisplayQZX"
Print "  For Each d As CGDisplayQZX In CGDisplayQZX.GetOnlineDisplayList"
Print "    If d.VendorNumber = vendor And d.ModelNumber = model And d.SerialNumber = serial And Not IsClaimed(d.Handle) Then"
Print "      claimed.Append(d.Handle)"
Print "      Return d"
Print "    End If"
Print "  Next"
Print "  Dim u As UInt32 = serial"
Print "  Print ""missing: "" + name + "" (vendor "" + Str(vendor) + "", model "" + Str(model) + "", serial "" + Str(u) + "") is not connected; its mode, mirroring and origin are left out"""
Print "  missing = missing + 1"
Print "  Return Nil"
Print "End Function"
Print ""
Print "' Reports a change that the system refused; the transaction goes on without it."
Print "Sub Check(what As String)"
Print "  If config.Lasterror <> 0 Then"
Print "    Print what + "": refused with error "" + Str(config.Lasterror)"
Print "    refused = refused + 1"
Print "  End If"
Print "End Sub"
Print ""
Print "' Adds the mode of this size in points and pixels and this refresh rate: a mode object where"
Print "' the system has them (10.6 on), else a mode dictionary, which knows only the points."
Print "Sub ChooseMode(d As CGDisplayQZX, name As String, width As Integer, height As Integer, pixelWidth As Integer, pixelHeight As Integer, refresh As Double)"
Print "  If d = Nil Then Return"
Print "  For Each m As CGDisplayModeQZX In d.AllDisplayModes"
Print "    If m.Width = width And m.Height = height And m.PixelWidth = pixelWidth And m.PixelHeight = pixelHeight And m.RefreshRate = refresh Then"
Print "      config.DisplayMode(d, m)"
Print "      Check(name + "": mode"")"
Print "      Return"
Print "    End If"
Print "  Next"
Print "  For Each m As Dictionary In d.AvailableModes"
Print "    If m.Value(CGDisplayQZX.kCGDisplayWidth) = width And m.Value(CGDisplayQZX.kCGDisplayHeight) = height And m.Value(CGDisplayQZX.kCGDisplayRefreshRate) = refresh Then"
Print "      config.Mode(d, m)"
Print "      Check(name + "": mode"")"
Print "      Return"
Print "    End If"
Print "  Next"
Print "  Print name + "": has no mode of "" + Str(width) + ""x"" + Str(height) + "" points ("" + Str(pixelWidth) + ""x"" + Str(pixelHeight) + "" pixels) at "" + Str(refresh) + "" Hz; its mode stays as it is"""
Print "  refused = refused + 1"
Print "End Sub"
Print ""
Print "Sub MirrorOf(d As CGDisplayQZX, name As String, master As CGDisplayQZX, masterName As String)"
Print "  If d = Nil Then Return"
Print "  If master = Nil Then"
Print "    Print name + "": its mirror master "" + masterName + "" is missing; its mirroring stays as it is"""
Print "    Return"
Print "  End If"
Print "  config.MirrorOfDisplay(d, master)"
Print "  Check(name + "": mirroring"")"
Print "End Sub"
Print ""
Print "Sub Unmirror(d As CGDisplayQZX, name As String)"
Print "  If d = Nil Then Return"
Print "  config.MirrorOfDisplay(d, Nil)"
Print "  Check(name + "": mirroring"")"
Print "End Sub"
Print ""
Print "Sub PlaceAt(d As CGDisplayQZX, name As String, x As Integer, y As Integer)"
Print "  If d = Nil Then Return"
Print "  config.Origin(d, x, y)"
Print "  Check(name + "": origin"")"
Print "End Sub"
Print ""
Print "' The displays, found again."
For i As Integer = 0 To UBound(displays)
  Print "Dim display" + Str(i + 1) + " As CGDisplayQZX = FindDisplay(" + Identity(displays(i)) + ")"
Next
Print ""
Print "' Their modes: points, pixels, refresh rate."
For i As Integer = 0 To UBound(displays)
  Print "ChooseMode(display" + Str(i + 1) + ", " + Quoted(DisplayName(displays(i))) + ", " + ModeArguments(displays(i)) + ")"
Next
Print ""
Print "' Mirroring. A mirror shows its master's place, so only the others get an origin."
For i As Integer = 0 To UBound(displays)
  Dim d As CGDisplayQZX = displays(i)
  Dim master As CGDisplayQZX = d.MirrorsDisplay
  If master <> Nil And master.Handle <> 0 Then
    Print "MirrorOf(display" + Str(i + 1) + ", " + Quoted(DisplayName(d)) + ", " + VariableOf(master.Handle) + ", " + NameOf(master.Handle) + ")"
  Else
    Print "Unmirror(display" + Str(i + 1) + ", " + Quoted(DisplayName(d)) + ")"
  End If
Next
Print ""
Print "' Origins in global points; the display at (0, 0) is the main display."
For i As Integer = 0 To UBound(displays)
  Dim d As CGDisplayQZX = displays(i)
  Dim master As CGDisplayQZX = d.MirrorsDisplay
  If master = Nil Or master.Handle = 0 Then
    ' A Variant, so that without the sibling plug-in the Assert above explains what is missing.
    Dim r As Variant = d.Bounds
    Dim x As Integer = r.X
    Dim y As Integer = r.Y
    Print "PlaceAt(display" + Str(i + 1) + ", " + Quoted(DisplayName(d)) + ", " + Str(x) + ", " + Str(y) + ")"
  End If
Next
Print ""
Print "config.Complete(commitLevel)"
Print "If config.Lasterror = 0 Then"
Print "  Print ""layout restored: "" + Str(UBound(claimed) + 1) + "" displays found, "" + Str(missing) + "" missing, "" + Str(refused) + "" changes refused"""
Print "Else"
Print "  Print ""the layout was not applied: Complete gave error "" + Str(config.Lasterror)"
Print "End If"
