' The script language itself: values, operators, built-ins, byref, arrays, the host's
' Dictionary and MemoryBlock.

Sub Swap(byref a As Integer, byref b As Integer)
  Dim t As Integer = a
  a = b
  b = t
End Sub

Function Fact(n As Integer) As Int64
  If n <= 1 Then Return 1
  Return n * Fact(n - 1)
End Function

' numbers and operators
Assert 7 \ 2 = 3 And 7 Mod 3 = 1 And 7 / 2 = 3.5 And -7 \ 2 = -3
Assert 2 + 3 * 4 = 14 And (2 + 3) * 4 = 20 And -2 * -3 = 6
Assert &hFF = 255 And &h7FFFFFFF + 1 = -2147483648, "Integer wraps"
Assert Fact(20) = 2432902008176640000
Assert 1.5 + 1 = 2.5 And 2.2e-3 < 0.003
Assert (6 And 3) = 2 And (4 Or 1) = 5 And Not False
Assert "abc" = "ABC", "text compares without regard to case"
Assert "a" < "b" And "b" > "A"
Dim d As Double = 5.9
Dim i As Integer = d
Assert i = 5, "Double to Integer truncates"
Dim u As UInt32 = 4294967295
Assert u > 0 And u = 4294967295
Dim c As Color = &c102030
Assert c = &c102030

' Str formats as Print does
Assert Str(2.2) = "2.2" And Str(0.5) = "0.5" And Str(1e20) = "1e+20" And Str(1440.0) = "1440"
Assert Str(True) = "True" And Str(-5) = "-5"
Dim s As Single = 0.1
Assert Str(s) = "0.1", "a Single prints its own shortest form: " + Str(s)

' text built-ins
Assert Len("héllo") = 5 And Left("hello", 2) = "he" And Right("hello", 3) = "llo"
Assert Mid("hello", 2, 3) = "ell" And Mid("hello", 4) = "lo"
Assert InStr("hello", "ll") = 3 And InStr("hello", "z") = 0
Assert InStr("Hello World", "WORLD") = 7, "InStr ignores case"
Assert Hex(255) = "FF" And Hex(-1) = "FFFFFFFF" And Chr(65) = "A" And Asc("A") = 65
Assert Abs(-3) = 3 And Abs(-2.5) = 2.5

' byref and Subs
Dim x As Integer = 1
Dim y As Integer = 2
Swap(x, y)
Assert x = 2 And y = 1

' arrays
Dim names() As String
Assert UBound(names) = -1
names.Append("one")
names.Append("two")
names(0) = "zero"
Assert UBound(names) = 1 And names(0) = "zero" And names(1) = "two"
Dim total As Integer = 0
Dim nums() As Integer
For k As Integer = 10 To 1 Step -3
  nums.Append(k)
Next
For Each n As Integer In nums
  total = total + n
Next
Assert total = 10 + 7 + 4 + 1
' A bound beyond the variable's type stops the loop where the variable would wrap.
Dim rounds As Integer = 0
For k As Integer = 2147483646 To 2147483648
  rounds = rounds + 1
Next
Assert rounds = 2, "For at the top of Integer: " + Str(rounds)

' While and one-line If
Dim w As Integer = 0
While w < 5
  w = w + 1
  If w = 3 Then Exit While
Wend
Assert w = 3

' Variants
Dim v As Variant = 42
Assert v = 42 And VarType(v) = 2
v = "text"
Assert v = "text" And VarType(v) = 8
v = Nil
Assert v = Nil

' the host's Dictionary
Dim dict As New Dictionary
dict.Value("Width") = 1440
dict.Value("name") = "Color LCD"
Assert dict.Count = 2 And dict.HasKey("width"), "string keys ignore case"
Assert dict.Value("WIDTH") = 1440 And dict.Value("name") = "Color LCD"
Assert dict.Key(0) = "Width", "insertion order"

' the host's MemoryBlock
Dim mb As New MemoryBlock(8)
mb.Int32Value(0) = 70000
mb.Byte(4) = 200
Assert mb.Size = 8 And mb.Int32Value(0) = 70000 And mb.Byte(4) = 200

' IsA and Is
Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay
Dim same As CGDisplayQZX = main
Assert main IsA CGDisplayQZX And Not (main IsA Dictionary)
Assert same Is main And Not (CGDisplayQZX.MainDisplay Is main)
