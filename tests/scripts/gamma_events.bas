' Gamma and reconfiguration events as a script sees them, on every release: the formula
' through the system's floats and the byref replacement, the table checks, and the events of a
' display that is unplugged and plugged back, for each live watcher and none after it goes.

Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay

' ---- Gamma ----
Dim f As New CGDisplayTransferFormulaQZX
f.RedMin = 0.1
f.RedMax = 0.9
f.RedGamma = 2.2
f.GreenMax = 1
f.GreenGamma = 1.8
f.BlueMax = 1
f.BlueGamma = 1
Assert main.SetDisplayTransferFormula(f) = 0
Assert f.RedGamma = 2.2, "the object keeps its double"
Dim kept As CGDisplayTransferFormulaQZX = f
Assert main.GetDisplayTransferFormula(f) = 0
Assert Not (f Is kept), "a new object in the variable"
Assert kept.RedGamma = 2.2 And kept.RedMax = 0.9, "the old object is never written"
Assert f.RedGamma = 2.200000047683716, Str(f.RedGamma)
Assert f.RedMin = 0.10000000149011612, Str(f.RedMin)
Assert f.GreenGamma = 1.7999999523162842, Str(f.GreenGamma)
Assert Simulator.GammaFormula(main.Handle) = "0.1, 0.9, 2.2, 0, 1, 1.8, 0, 1, 1", Simulator.GammaFormula(main.Handle)
Assert main.SetDisplayTransferFormula(Nil) = -1

Dim r As New MemoryBlock(1024)
Dim g As New MemoryBlock(1024)
Dim b As New MemoryBlock(1023)
Dim n As Integer = 5
Assert main.SetDisplayTransferByTable(256, r, g, b) = 1007, "a block one byte short"
Assert main.SetDisplayTransferByTable(-1, r, g, r) = 1007, "a negative count"
Assert main.GetDisplayTransferByTable(256, r, g, b, n) = 1007 And n = 0, "samplecount 0 after a refusal"
Assert main.SetDisplayTransferByByteTable(1023, r, g, b) = 0, "1023 bytes fit"
Assert main.GetDisplayTransferByTable(255, r, g, b, n) = 0 And n = 255, Str(n)
Dim message As String
Try
  n = 5
  Call main.GetDisplayTransferByTable(256, r, Nil, Nil, n)
Catch e As NilObjectException
  message = e.Message
End Try
Assert message = "greenTable memoryblock is nil", message
Assert n = 5, "samplecount untouched after a nil block"
CGDisplayQZX.RestoreColorSyncSettings

' ---- Events ----
Dim seen As String
Sub Record(sender As CGDisplayReconfigurationEventQZX, displayID As Integer, flags As Integer)
  seen = seen + Str(displayID) + ":" + Str(flags) + " "
End Sub
Dim other As String
Sub RecordOther(sender As CGDisplayReconfigurationEventQZX, displayID As Integer, flags As Integer)
  other = other + Str(displayID) + ":" + Str(flags) + " "
End Sub

Dim w1 As New CGDisplayReconfigurationEventQZX
Dim w2 As New CGDisplayReconfigurationEventQZX
Dim quiet As New CGDisplayReconfigurationEventQZX
AddHandler w1.DisplayReconfiguration, AddressOf Record
AddHandler w2.DisplayReconfiguration, AddressOf RecordOther
Call Simulator.Unplug(41137)
Assert seen = "69733382:1 -1707402235:1 992612368:1 41137:1 41137:4640 ", seen
Assert other = seen, other
seen = ""
other = ""
w2 = Nil
Call Simulator.Plug(41137)
Assert InStr(seen, "41137:" + Str(CGDisplayReconfigurationEventQZX.kCGDisplayMovedFlag + CGDisplayReconfigurationEventQZX.kCGDisplaySetModeFlag + CGDisplayReconfigurationEventQZX.kCGDisplayAddFlag + CGDisplayReconfigurationEventQZX.kCGDisplayEnabledFlag + CGDisplayReconfigurationEventQZX.kCGDisplayDesktopShapeChangedFlag)) > 0, seen
Assert other = "", "a dropped watcher hears nothing: " + other

' From another thread, with any display and flags: bits without a constant pass unchanged and
' IDs of 2^31 and more read as negative Integers.
seen = ""
Simulator.Notify(2147483648, 64 + 128 + 8192)
Simulator.Notify(4294967295, 4294967295)
Simulator.Notify(69733382, 0)
Assert seen = "-2147483648:8384 -1:-1 69733382:0 ", seen
Assert other = "", other
