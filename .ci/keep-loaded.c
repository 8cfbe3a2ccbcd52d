/* Preloaded into the sanitizer test run: makes dlclose() keep libraries loaded.
 *
 * SDL unloads the OpenGL driver stack (libGL, libEGL_mesa, swrast_dri) and libdbus when its
 * last window closes. Memory those libraries still hold from their globals then looks leaked
 * to LeakSanitizer, and its stack points into an unmapped module, so no suppression can name
 * it. Keeping the modules mapped leaves that memory reachable, while leaks of our own are
 * still reported.
 *
 * .ci/run builds it to build/ci/keep-loaded.so; to check leaks as CI does:
 *   LD_PRELOAD=$PWD/build/ci/keep-loaded.so ctest --preset asan
 */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
