' Changes that last only as long as the program: --save-displays writes none of them.
Dim studio As CGDisplayQZX = CGDisplayQZX.GetActiveDisplayList(1)
Dim projector As CGDisplayQZX = CGDisplayQZX.GetOnlineDisplayList(2)
Dim config As New CGDisplayConfigQZX
config.Origin(studio, -2560, 0)
config.MirrorOfDisplay(projector, Nil)
config.Complete(CGDisplayConfigQZX.kCGConfigureForAppOnly)
Assert config.Lasterror = 0, Str(config.Lasterror)
Assert studio.Bounds.X = -2560 And projector.MirrorsDisplay.Handle = 0
Assert studio.SwitchToMode(studio.AvailableModes(2)) = 0
Assert studio.PixelsWide = 1920
Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay
If Val(Mid(Simulator.SystemVersion, 4)) >= 6 Then
  Assert main.SetDisplayMode(main.AllDisplayModes(2)) = 0
  Assert main.PixelsWide = 1280, Str(main.PixelsWide)
End If
Assert CGDisplayQZX.CaptureAllDisplays = 0
Assert main.SwitchToMode(main.AvailableModes(3)) = 0
