' Changes the layout of the default display set (found by vendor and model, whatever their
' IDs): other origins, other modes, the projector out of its mirror set and the spare display
' mirroring the Studio display, in one transaction; then checks that the change took.

Function ScrambleFind(vendor As Integer, model As Integer) As CGDisplayQZX
  For Each d As CGDisplayQZX In CGDisplayQZX.GetOnlineDisplayList
    If d.VendorNumber = vendor And d.ModelNumber = model Then Return d
  Next
  Assert False, "no display " + Str(vendor) + "/" + Str(model)
End Function

' A listed mode dictionary of that size and rate.
Function ScrambleMode(d As CGDisplayQZX, width As Integer, height As Integer, rate As Double) As Dictionary
  For Each m As Dictionary In d.AvailableModes
    If m.Value("Width") = width And m.Value("Height") = height And m.Value("RefreshRate") = rate Then Return m
  Next
  Assert False, "no mode " + Str(width) + "x" + Str(height)
End Function

Dim scrambleLCD As CGDisplayQZX = ScrambleFind(1552, 41001)
Dim scrambleStudio As CGDisplayQZX = ScrambleFind(4268, 41156)
Dim scrambleProjector As CGDisplayQZX = ScrambleFind(19777, 1815)
Dim scrambleSpare As CGDisplayQZX = ScrambleFind(1552, 37376)
Dim scramble As New CGDisplayConfigQZX
scramble.Mode(scrambleLCD, ScrambleMode(scrambleLCD, 1280, 800, 0))
Assert scramble.Lasterror = 0, "LCD mode: " + Str(scramble.Lasterror)
scramble.Mode(scrambleStudio, ScrambleMode(scrambleStudio, 1920, 1080, 60))
Assert scramble.Lasterror = 0, "Studio mode: " + Str(scramble.Lasterror)
scramble.Origin(scrambleStudio, -1920, 0)
Assert scramble.Lasterror = 0, "Studio origin: " + Str(scramble.Lasterror)
scramble.MirrorOfDisplay(scrambleProjector, Nil)
Assert scramble.Lasterror = 0, "Projector unmirrored: " + Str(scramble.Lasterror)
scramble.Origin(scrambleProjector, 0, 800)
Assert scramble.Lasterror = 0, "Projector origin: " + Str(scramble.Lasterror)
scramble.Mode(scrambleProjector, ScrambleMode(scrambleProjector, 1024, 768, 60))
Assert scramble.Lasterror = 0, "Projector mode: " + Str(scramble.Lasterror)
scramble.Mode(scrambleSpare, ScrambleMode(scrambleSpare, 1024, 768, 75))
Assert scramble.Lasterror = 0, "Spare mode: " + Str(scramble.Lasterror)
scramble.MirrorOfDisplay(scrambleSpare, scrambleStudio)
Assert scramble.Lasterror = 0, "Spare mirrored: " + Str(scramble.Lasterror)
scramble.Complete(CGDisplayConfigQZX.kCGConfigureForSession)
Assert scramble.Lasterror = 0, "Complete: " + Str(scramble.Lasterror)

Assert scrambleStudio.PixelsWide = 1920 And scrambleStudio.Bounds.X = -1920, "Studio changed"
Assert scrambleLCD.PixelsWide = 1280, "LCD changed"
Assert scrambleProjector.MirrorsDisplay.Handle = 0 And scrambleProjector.PixelsWide = 1024, "Projector changed"
Assert scrambleSpare.MirrorsDisplay.Handle = scrambleStudio.Handle, "Spare mirrors the Studio display"
