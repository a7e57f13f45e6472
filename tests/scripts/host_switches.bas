' The host's switches seen from a script: a fixed clock (--now 2024-01-31T12:00:00Z) and
' classes the host refuses to make (--without-class Dictionary --without-class CGDisplayModeQZX).

' A new Date holds the fixed "now"; fields out of range carry into the next unit.
Dim d As New Date
Assert d.Year = 2024 And d.Month = 1 And d.Day = 31, "now is " + Str(d.Year) + "-" + Str(d.Month) + "-" + Str(d.Day)
Assert d.Hour = 12 And d.Minute = 0 And d.Second = 0
d.Month = 4
Assert d.Month = 5 And d.Day = 1, "April 31 reads " + Str(d.Month) + "/" + Str(d.Day)
d.Hour = 24
Assert d.Day = 2 And d.Hour = 0
d.Minute = -1
Assert d.Day = 1 And d.Hour = 23 And d.Minute = 59

' Results the plug-in cannot make without those classes are nil or empty, and nothing leaks.
Dim before As Integer = Simulator.LiveCFObjects
Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay
Assert main.CurrentMode = Nil
Dim modes() As CGDisplayModeQZX = main.AllDisplayModes
Assert UBound(modes) = -1
Assert main.DisplayMode = Nil
Assert Simulator.LiveCFObjects = before
