' Host values handed to the system as CF values: a mode Dictionary written by hand in host
' code switches the Studio display (its numbers of any width read as the mode's fields), one
' with text where a number belongs matches no mode, and Dictionaries that contain themselves
' or nest deeply convert without end or leak.

Dim active() As CGDisplayQZX = CGDisplayQZX.GetActiveDisplayList
Assert UBound(active) >= 1, "a second active display"
Dim studio As CGDisplayQZX = active(1)
Dim original As Dictionary = studio.CurrentMode
Dim startCF As Integer = Simulator.LiveCFObjects

' ---- A mode by hand ----
Dim wanted As New Dictionary
wanted.Value("Width") = 1920
Dim height As Int64 = 1080
wanted.Value("Height") = height
wanted.Value("BitsPerPixel") = 32
wanted.Value("Note") = "written by hand"
Dim extra() As String
extra.Append("a")
extra.Append("")
wanted.Value("Extra") = extra
Assert studio.SwitchToMode(wanted) = 0
Assert studio.PixelsWide = 1920 And studio.PixelsHigh = 1080, Str(studio.PixelsWide) + "x" + Str(studio.PixelsHigh)

Dim textual As New Dictionary
textual.Value("Width") = "1280"
textual.Value("Height") = "720"
Assert studio.SwitchToMode(textual) <> 0, "text is no number"
Assert studio.PixelsWide = 1920

' ---- Values that contain themselves, or nest deeply ----
Dim loop As New Dictionary
loop.Value("Width") = 1280
loop.Value("Height") = 720
loop.Value("self") = loop
loop.Value("again") = loop
Assert studio.SwitchToMode(loop) = 0, "the rest of the dictionary converts"
Assert studio.PixelsWide = 1280
loop.Remove("self")
loop.Remove("again")

Dim outer As New Dictionary
Dim inner As Dictionary = outer
For i As Integer = 1 To 2000
  Dim nextOne As New Dictionary
  inner.Value("next") = nextOne
  inner = nextOne
Next
outer.Value("Width") = 1024
outer.Value("Height") = 768
Assert studio.SwitchToMode(outer) = 0
Assert studio.PixelsWide = 1024

Assert studio.SwitchToMode(original) = 0
wanted = Nil
textual = Nil
loop = Nil
Assert Simulator.LiveCFObjects = startCF, "CF objects: " + Str(Simulator.LiveCFObjects - startCF)
