' FolderItem.CreateAsFolder, which the tour uses to make its out/ folder where it is missing.
' The test runs it in a fresh folder of its own holding one empty file, "afile".

' A folder that is not there is made; asked again, it stays as it is.
Dim made As FolderItem = GetFolderItem("made")
Assert Not made.Exists, "made/ is there before the script"
made.CreateAsFolder
Assert made.Exists And made.Directory, "CreateAsFolder did not make made/"
made.CreateAsFolder
Assert made.Directory And made.Count = 0, "a second CreateAsFolder changed made/"

' A child of it, reached through Child, is made inside it.
Dim inner As FolderItem = made.Child("inner")
inner.CreateAsFolder
Assert inner.Directory And made.Count = 1, "made/inner was not made"

' A missing parent folder is not made along the way: nothing is made.
Dim orphan As FolderItem = GetFolderItem("missing/inner")
orphan.CreateAsFolder
Assert Not orphan.Exists And Not GetFolderItem("missing").Exists, "a missing parent folder was made"

' A file of that name stays a file.
Dim file As FolderItem = GetFolderItem("afile")
file.CreateAsFolder
Assert file.Exists And Not file.Directory, "afile is no longer a file"
