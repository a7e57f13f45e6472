' The Simulator class from a script: each member reaches the stand-in system and comes back
' with what the system recorded, on every release.

Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay
Dim studio As UInt32 = 2587565061

' Call counts and last arguments, numbers and CF values as typed text.
Dim before As Integer = Simulator.CallCount("CGDisplayPixelsWide")
Call main.PixelsWide
Assert Simulator.CallCount("CGDisplayPixelsWide") = before + 1
Assert Simulator.LastArgs("CGDisplayPixelsWide") = "69733382", Simulator.LastArgs("CGDisplayPixelsWide")
Assert Simulator.LastArgs("CGDisplayHideCursor") = "", "never called: no arguments"
Dim mode As Dictionary = main.CurrentMode
Assert main.SwitchToMode(mode) = 0
Dim switched As String = Simulator.LastArgs("CGDisplaySwitchToMode")
Assert InStr(switched, "Width = 1440 (SInt32)") > 0 And InStr(switched, "RefreshRate = 0 (Float64)") > 0, switched

' A fault once, then the real answer.
Simulator.FailNext("CGDisplayPixelsWide", 0)
Assert main.PixelsWide = 0
Assert main.PixelsWide = 1440

' An empty list once.
Simulator.EmptyNext("CGGetOnlineDisplayList")
Assert UBound(CGDisplayQZX.GetOnlineDisplayList) = -1
Assert UBound(CGDisplayQZX.GetOnlineDisplayList) = 3

' The mouse, and the displays leaving and coming back.
Simulator.MoveMouse(3, -4)
Dim dx As Integer
Dim dy As Integer
CGDisplayQZX.GetLastMouseDelta(dx, dy)
Assert dx = 3 And dy = -4, Str(dx) + ", " + Str(dy)
Simulator.Unplug(studio)
Assert UBound(CGDisplayQZX.GetActiveDisplayList) = 0
Simulator.Plug(studio)
Assert UBound(CGDisplayQZX.GetActiveDisplayList) = 1

' Gamma as the system holds it, and the table sizes of the layout.
Assert Simulator.GammaFormula(69733382) = "0, 1, 1, 0, 1, 1, 0, 1, 1", Simulator.GammaFormula(69733382)
Assert Simulator.GammaTableSize(69733382) = 1024 And Simulator.GammaTableSize(studio) = 256

' Notifications with exactly the flags given, delivered from another thread.
Dim flagsSeen As Integer = 0
Dim idSeen As UInt32 = 0
Sub OnChange(sender As CGDisplayReconfigurationEventQZX, id As Integer, flags As Integer)
  flagsSeen = flagsSeen Or flags
  idSeen = id
End Sub
Dim watcher As New CGDisplayReconfigurationEventQZX
AddHandler watcher.DisplayReconfiguration, AddressOf OnChange
Simulator.Notify(studio, &h10)
Assert flagsSeen = &h10 And idSeen = studio, Hex(flagsSeen) + " " + Str(idSeen)
watcher = Nil
Simulator.Notify(studio, &h20)
Assert flagsSeen = &h10, "a destroyed watcher hears nothing"

' The commit level of the last completed configuration.
Assert Simulator.ConfigurationLevel = -1
Dim config As New CGDisplayConfigQZX
Call config.Complete(CGDisplayConfigQZX.kCGConfigureForSession)
Assert Simulator.ConfigurationLevel = 1, Str(Simulator.ConfigurationLevel)

' Live objects: nothing the script dropped is left behind.
config = Nil
mode = Nil
Dim hostObjects As Integer = Simulator.LiveHostObjects
Dim cfObjects As Integer = Simulator.LiveCFObjects
For i As Integer = 1 To 20
  Dim m As Dictionary = main.CurrentMode
  Dim l() As CGDisplayQZX = CGDisplayQZX.GetActiveDisplayList
Next
Assert Simulator.LiveHostObjects = hostObjects, Str(Simulator.LiveHostObjects - hostObjects)
Assert Simulator.LiveCFObjects = cfObjects, Str(Simulator.LiveCFObjects - cfObjects)
