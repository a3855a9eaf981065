# A dictionary handed out with a failure is not released: no object comes
# with a failure.
set(edit_file plugin/module/host_calls.cpp)
set(edit_replace [==[  if (r != Ok) return r;  // made gives back whatever the service stored]==])
set(edit_with [==[  if (r != Ok) {
    made.Detach();
    return r;
  }]==])
set(expect)
