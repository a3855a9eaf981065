/* Another library's names, included after <zel/zel.h> to show that the
 * global-name check catches what has no prefix, and that a C function named
 * like one of the codec library's meets no declaration of ours. */
#ifdef __cplusplus
extern "C" {
#endif
int InitLibrary(void);
#ifdef __cplusplus
}
#endif
struct Foreign {
  int value;
};
enum { kLoose };
