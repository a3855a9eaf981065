# The host asks DllGetClassObject for the class's factory before anything
# else, and gives up unless the answer is ErrNoClass with no object: what the
# module answers reaches it through the probe as it is.
set(edit_replace [==[    return Fail("an entry point is missing", modulePath, 0), 1;]==])
set(edit_with [==[    return Fail("an entry point is missing", modulePath, 0), 1;
  {
    ZelDllGetClassObjectFn getClassObject;
    void* factory = NULL;
    if (!FindFunction(module, "DllGetClassObject", 0, &getClassObject))
      return Fail("an entry point is missing", modulePath, 0), 1;
    r = getClassObject(&ZelCLSID_ZelImporter, &ZelIID_ClassFactory, &factory);
    if (r != ZelErrNoClass || factory != NULL)
      return Fail("DllGetClassObject did not answer ErrNoClass", modulePath, r), 1;
  }]==])
