' A long loop of plug-in calls, strings, Variants and Sub calls leaves the live host and CF
' object counts where they were.

Function Describe(d As CGDisplayQZX) As String
  Return Str(d.Handle) + ":" + Str(d.PixelsWide)
End Function

Dim keep As String = ""
Dim hostBefore As Integer = Simulator.LiveHostObjects
Dim cfBefore As Integer = Simulator.LiveCFObjects
For i As Integer = 1 To 100000
  Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay
  keep = Describe(main)
  Dim v As Variant = main.PixelsHigh
  Dim r As CGRectQZX = main.Bounds
  main = Nil
Next
keep = ""
Assert Simulator.LiveHostObjects = hostBefore, "host objects left: " + Str(Simulator.LiveHostObjects - hostBefore)
Assert Simulator.LiveCFObjects = cfBefore, "CF objects left: " + Str(Simulator.LiveCFObjects - cfBefore)
