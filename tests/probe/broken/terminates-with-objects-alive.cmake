# TermInstance comes while the shutdown object is alive, and the record is
# scribbled over as freed memory may be; the object is used and released
# afterwards. The module's release of its instance must not reach the record.
set(edit_replace [==[  if (r == ZelOk) {
    r = shutdown->lpVtbl->Shutdown(shutdown);
    shutdown->lpVtbl->Release(shutdown);
  }
  term(instance);]==])
set(edit_with [==[  term(instance);
  memset(instance, 0xA5, sizeof *instance);
  if (r == ZelOk) {
    r = shutdown->lpVtbl->Shutdown(shutdown);
    shutdown->lpVtbl->Release(shutdown);
  }]==])
set(expect host.instance.objects-alive)
set(call "TermInstance while the instance.s objects hold [0-9]+ references? on it, held by the host: ModuleShutdown#1")
