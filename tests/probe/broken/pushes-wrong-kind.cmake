# The block receptor is pushed as a stream receptor: the module would call
# SetStream where the receptor has GetBuffer. The probe refuses the Push.
set(edit_replace [==[         (r = reader->lpVtbl->Push(reader, (ZelUnknown*)receptor, &ZelIID_SoundReceptor)) ==]==])
set(edit_with [==[         (r = reader->lpVtbl->Push(reader, (ZelUnknown*)receptor, &ZelIID_SoundStreamReceptor)) ==]==])
set(expect host.reader.receptor-kind)
