' Unplugs the Studio display (found by vendor and model) before the saved layout runs.
For Each unplugged As CGDisplayQZX In CGDisplayQZX.GetOnlineDisplayList
  Dim unpluggedID As UInt32 = unplugged.Handle
  If unplugged.VendorNumber = 4268 And unplugged.ModelNumber = 41156 Then Simulator.Unplug(unpluggedID)
Next
