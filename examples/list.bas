' Lists the displays, as xrandr or displayplacer list do: for each online display its ID
' (unsigned), name, flags, size in points and in pixels with the scale, refresh rate, origin
' and rotation, then its modes with the current one marked by "*".
'
'   build/tools/plughost/plughost examples/list.bas
'
' Mode objects come with 10.6 and their pixel sizes with 10.8 (in a built application; under
' --development they read as points); before 10.6 the modes come from the mode dictionaries,
' which know only points. CGDisplayRotation comes with 10.5. Without the sibling plug-in the
' origins are unknown (Bounds gives Nil). Where the listing needs the system's release, it asks
' Simulator.SystemVersion; on a Mac that is the system version.

Dim release As String = Simulator.SystemVersion
' Releases compare by their minor number, as numbers ("10.10" comes after "10.9").
Dim minor As Integer = Val(Mid(release, 4))
Dim hasRotation As Boolean = minor >= 5
Dim hasPixelSizes As Boolean = minor >= 8

' IDs and serial numbers are unsigned 32-bit; the Integer members show 2^31 and up as negative.
Function Unsigned(n As Integer) As String
  Dim u As UInt32 = n
  Return Str(u)
End Function

' Left-aligns text in a column of the given width.
Function Pad(s As String, width As Integer) As String
  Dim out As String = s
  While Len(out) < width
    out = out + " "
  Wend
  Return out
End Function

' The display's product name from its information dictionary, "" when it has none.
Function DisplayName(d As CGDisplayQZX) As String
  Dim info As Dictionary = d.Info
  If info = Nil Then Return ""
  If Not info.HasKey("DisplayProductName") Then Return ""
  Dim names As Dictionary = info.Value("DisplayProductName")
  If names = Nil Or Not names.HasKey("en_US") Then Return ""
  Return names.Value("en_US")
End Function

' main, built-in, mirror of ID, asleep: the flags that are set, separated by ", ".
Function Flags(d As CGDisplayQZX) As String
  Dim out As String = ""
  If d.IsMain Then out = out + ", main"
  If d.IsBuiltin Then out = out + ", built-in"
  ' MirrorsDisplay is never Nil: a Handle of 0 means that the display mirrors nothing.
  If d.MirrorsDisplay.Handle <> 0 Then out = out + ", mirror of " + Unsigned(d.MirrorsDisplay.Handle)
  If d.IsAsleep Then out = out + ", asleep"
  If Len(out) = 0 Then Return ""
  Return " (" + Mid(out, 3) + ")"
End Function

' The display's upper left corner in global points, from Bounds (a sibling CGRectQZX).
Function Origin(d As CGDisplayQZX) As String
  Dim r As Variant = d.Bounds
  If r = Nil Then Return "unknown"
  Return "(" + Str(r.X) + ", " + Str(r.Y) + ")"
End Function

' Rotation gives 0 where the system lacks CGDisplayRotation, so the listing says so instead.
Function Rotation(d As CGDisplayQZX) As String
  If Not hasRotation Then Return "unknown (10.5 on)"
  Return Str(d.Rotation)
End Function

Function Size(w As Integer, h As Integer) As String
  Return Str(w) + "x" + Str(h)
End Function

' One mode line: the marker, points, pixels (when known), refresh rate.
Sub PrintMode(isCurrent As Boolean, points As String, pixels As String, rate As Double)
  Dim marker As String = "    "
  If isCurrent Then marker = "  * "
  If pixels <> "" Then pixels = Pad(pixels, 10) + " "
  Print marker + Pad(points, 10) + " " + pixels + Str(rate) + " Hz"
End Sub

' The display's summary and modes from mode objects (10.6 on).
Sub ListWithModeObjects(d As CGDisplayQZX, current As CGDisplayModeQZX)
  Dim pixels As String = "pixels unknown (10.8 on)"
  If hasPixelSizes Then pixels = Size(current.PixelWidth, current.PixelHeight) + " pixels, scale " + Str(current.PixelWidth / current.Width)
  Print "  " + Size(current.Width, current.Height) + " points, " + pixels + ", " + Str(current.RefreshRate) + " Hz, origin " + Origin(d) + ", rotation " + Rotation(d)
  If hasPixelSizes Then
    Print "  modes (points, pixels, refresh rate):"
  Else
    Print "  modes (points, refresh rate):"
  End If
  For Each m As CGDisplayModeQZX In d.AllDisplayModes
    Dim modePixels As String = ""
    If hasPixelSizes Then modePixels = Size(m.PixelWidth, m.PixelHeight)
    PrintMode(m.IODisplayModeID = current.IODisplayModeID, Size(m.Width, m.Height), modePixels, m.RefreshRate)
  Next
End Sub

' The same from mode dictionaries (every release), which have no pixel sizes.
Sub ListWithModeDictionaries(d As CGDisplayQZX)
  Dim current As Dictionary = d.CurrentMode
  Dim currentID As Integer = current.Value(CGDisplayQZX.kCGIODisplayModeID)
  Dim rate As Double = current.Value(CGDisplayQZX.kCGDisplayRefreshRate)
  Print "  " + Size(current.Value(CGDisplayQZX.kCGDisplayWidth), current.Value(CGDisplayQZX.kCGDisplayHeight)) + " points, pixels unknown (10.8 on), " + Str(rate) + " Hz, origin " + Origin(d) + ", rotation " + Rotation(d)
  Print "  modes (points, refresh rate):"
  For Each m As Dictionary In d.AvailableModes
    Dim id As Integer = m.Value(CGDisplayQZX.kCGIODisplayModeID)
    Dim points As String = Size(m.Value(CGDisplayQZX.kCGDisplayWidth), m.Value(CGDisplayQZX.kCGDisplayHeight))
    PrintMode(id = currentID, points, "", m.Value(CGDisplayQZX.kCGDisplayRefreshRate))
  Next
End Sub

Dim displays() As CGDisplayQZX = CGDisplayQZX.GetOnlineDisplayList
Print "Mac OS X " + release + ", online displays: " + Str(UBound(displays) + 1)
For Each d As CGDisplayQZX In displays
  Print ""
  Print "display " + Unsigned(d.Handle) + " """ + DisplayName(d) + """" + Flags(d)
  Dim current As CGDisplayModeQZX = d.DisplayMode
  If current <> Nil Then
    ListWithModeObjects(d, current)
  Else
    ListWithModeDictionaries(d)
  End If
Next
