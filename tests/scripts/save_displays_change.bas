' Changes what --save-displays writes: the Studio display's origin and mode, the projector
' taken out of its mirror set, the main display's gamma formula. save_displays_check.bas reads
' the same back in the next run.
Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay
Dim studio As CGDisplayQZX
Dim projector As CGDisplayQZX
For Each d As CGDisplayQZX In CGDisplayQZX.GetOnlineDisplayList
  If d.UnitNumber = 1 Then studio = d
  If d.UnitNumber = 2 Then projector = d
Next
Assert studio <> Nil And projector <> Nil, "the default layout's displays"

Dim config As New CGDisplayConfigQZX
config.Origin(studio, -1920, 120)
config.MirrorOfDisplay(projector, Nil)
Dim modes() As Dictionary = studio.AvailableModes
config.Mode(studio, modes(2))
Assert config.Lasterror = 0, Str(config.Lasterror)
config.Complete(CGDisplayConfigQZX.kCGConfigureForSession)
Assert config.Lasterror = 0, Str(config.Lasterror)

Dim formula As New CGDisplayTransferFormulaQZX
formula.RedMin = 0
formula.RedMax = 0.5
formula.RedGamma = 1
formula.GreenMin = 0
formula.GreenMax = 1
formula.GreenGamma = 2.2
formula.BlueMin = 0.25
formula.BlueMax = 1
formula.BlueGamma = 1
Assert main.SetDisplayTransferFormula(formula) = 0
Print studio.PixelsWide, studio.PixelsHigh, Simulator.GammaFormula(main.Handle)

' A table of three samples on the Studio display, resampled to its 256.
Dim red As New MemoryBlock(12)
red.SingleValue(0) = 0
red.SingleValue(4) = 0.25
red.SingleValue(8) = 1
Assert studio.SetDisplayTransferByTable(3, red, red, red) = 0
