' A host Dictionary with a million Integer keys: fill it, read every key back, walk it by
' index, then remove every other key and read the order that remains.
Dim d As New Dictionary
Dim n As Integer = 1000000
For i As Integer = 1 To n
  d.Value(i) = i * 2
Next
Dim total As Int64
For i As Integer = 1 To n
  total = total + d.Value(i)
Next
For i As Integer = 0 To n - 1 Step 1000
  Assert d.Key(i) = i + 1
Next
For i As Integer = 2 To n Step 2
  d.Remove(i)
Next
Assert d.Count = n / 2
Assert d.Key(1) = 3
Assert d.HasKey(999999)
Assert Not d.HasKey(1000000)
Assert total = 1000001000000
