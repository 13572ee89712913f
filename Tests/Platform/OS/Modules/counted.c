/* A plug-in-shaped shared object for the module operations' tests: one
   exported function over a counter of its own image. */
__attribute__((visibility("default"))) int HalvaneCountedTouch(void)
{
    static int touches = 0;
    return ++touches;
}
