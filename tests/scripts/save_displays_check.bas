' Run on the layout that save_displays_change.bas left: its changes are where it left them.
Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay
Dim studio As CGDisplayQZX
Dim projector As CGDisplayQZX
For Each d As CGDisplayQZX In CGDisplayQZX.GetOnlineDisplayList
  If d.UnitNumber = 1 Then studio = d
  If d.UnitNumber = 2 Then projector = d
Next
Assert studio <> Nil And projector <> Nil, "the saved layout's displays"
Dim b As CGRectQZX = studio.Bounds
Assert b.X = -1920 And b.Y = 120, Str(b.X) + ", " + Str(b.Y)
Assert studio.PixelsWide = 1920 And studio.PixelsHigh = 1080, Str(studio.PixelsWide) + "x" + Str(studio.PixelsHigh)
Assert Not projector.IsInMirrorSet And projector.IsActive, "the projector is out of the mirror set"
Assert Simulator.GammaFormula(main.Handle) = "0, 0.5, 1, 0, 1, 2.2, 0.25, 1, 1", Simulator.GammaFormula(main.Handle)
Assert main.IsMain And main.PixelsWide = 1440
' The Studio display's table came back whole.
Dim r As New MemoryBlock(1024)
Dim g As New MemoryBlock(1024)
Dim bl As New MemoryBlock(1024)
Dim count As Integer
Assert studio.GetDisplayTransferByTable(256, r, g, bl, count) = 0 And count = 256, Str(count)
Assert r.SingleValue(0) = 0 And r.SingleValue(1020) = 1, Str(r.SingleValue(1020))
Assert r.SingleValue(512) > 0.25 And r.SingleValue(512) < 0.26 And g.SingleValue(512) = r.SingleValue(512), Str(r.SingleValue(512))
