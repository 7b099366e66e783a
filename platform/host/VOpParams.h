#pragma once
// Launch hand-off of the suite's menu: the menu stores a launch text just
// before it loads a module; the module reads it once at start-up and clears
// it. The text lives in the user's runtime folder ($XDG_RUNTIME_DIR, private
// to the user), so a menu and the modules of one desktop session share it
// and it ends with the session.
//
// Library libVOpParams.so, loaded by its bare name "VOpParams". C linkage;
// texts are zero-terminated UTF-16, a null pointer counting as empty.
#include <cstdint>

#define VOP_PARAMS_API extern "C" __attribute__((visibility("default")))

// Copies the launch text into buffer (at most size - 1 code units, then a
// terminating zero) and returns the text's full length in code units; a
// null buffer or a size of 0 asks for the length alone. No launch text: 0.
VOP_PARAMS_API int32_t GetParams(char16_t* buffer, int32_t size);
// Stores text as the launch text; an empty text removes it. Returns 0 when
// done, -1 when the runtime folder cannot be written.
VOP_PARAMS_API int32_t SetParams(const char16_t* text);

using TGetParams = decltype(&GetParams);
using TSetParams = decltype(&SetParams);
