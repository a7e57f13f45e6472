' Mode objects as host code uses them, on every release: absent before 10.6; on 10.6 the
' pixel accessors give points; on 10.8 (a built application) a HiDPI mode has twice the pixels.
Dim release As String = Simulator.SystemVersion
Dim minor As Integer = Val(Mid(release, 4))  ' 10.minor, compared as a number
Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay
Dim cfStart As Integer = Simulator.LiveCFObjects

' An object made by host code wraps no mode, on every release.
Dim empty As New CGDisplayModeQZX
Assert empty.Handle = 0, "Handle of a new mode object"
Assert empty.Width = 0 And empty.PixelWidth = 0 And empty.RefreshRate = 0, "defaults"
Assert Not empty.IsUsableForDesktopGUI, "not usable"

If minor < 6 Then
  Dim none() As CGDisplayModeQZX = main.AllDisplayModes
  Assert UBound(none) = -1, "no modes before 10.6"
  Assert main.DisplayMode = Nil, "no current mode before 10.6"
  Assert main.SetDisplayMode(empty) = -1, "no switch before 10.6"
Else
  Dim current As CGDisplayModeQZX = main.DisplayMode
  Assert current IsA CGDisplayModeQZX, "DisplayMode"
  Assert current.Width = 1440 And current.Height = 900, "points " + Str(current.Width)
  If minor >= 8 Then
    Assert current.PixelWidth = 2880 And current.PixelHeight = 1800, "pixels " + Str(current.PixelWidth)
  Else
    Assert current.PixelWidth = 1440 And current.PixelHeight = 900, "pixels are points on " + release
  End If
  Assert current.PixelEncoding = "--------RRRRRRRRGGGGGGGGBBBBBBBB", current.PixelEncoding
  Assert current.RefreshRate = 0, "built-in panel"

  ' Switch to the 1024x640 HiDPI mode of the list and back to the mode kept above.
  Dim target As CGDisplayModeQZX
  For Each m As CGDisplayModeQZX In main.AllDisplayModes
    If m.Width = 1024 Then target = m
  Next
  Assert target <> Nil, "1024x640 listed"
  Assert main.SetDisplayMode(target) = 0, "switch"
  Assert main.PixelsWide = 1024, "now " + Str(main.PixelsWide)
  Assert main.SetDisplayMode(current) = 0, "switch back"
  Assert main.PixelsWide = 1440, "back at " + Str(main.PixelsWide)

  ' Nil and a mode without a handle reach the system as a null mode, which it refuses.
  Assert main.SetDisplayMode(Nil) <> 0 And main.SetDisplayMode(Nil) <> -1, "nil mode"
  Assert main.SetDisplayMode(empty) = main.SetDisplayMode(Nil), "empty mode"
  ' Another display's mode is not one of this display's.
  Dim studio() As CGDisplayQZX = CGDisplayQZX.GetActiveDisplayList
  Assert main.SetDisplayMode(studio(1).DisplayMode) <> 0, "foreign mode"
  Assert main.PixelsWide = 1440, "unchanged"
  Assert Simulator.LiveCFObjects > cfStart, "modes alive while held"
  current = Nil
  target = Nil
End If
Assert Simulator.LiveCFObjects = cfStart, "CF objects " + Str(Simulator.LiveCFObjects - cfStart)
