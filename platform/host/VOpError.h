#pragma once
// The suite's error display: a modal error dialog over the given window with
// the form's title, the message and what kind of failure it was.
//
// Library libVOpError.so, loaded by its bare name "VOpError". C linkage;
// texts are zero-terminated UTF-16, a null pointer counting as empty. C++
// exceptions do not cross this boundary, so the caller passes the
// exception's class name and message.
//
// Kind letters: "R" out of resources, "D" database, "C" conversion, "X" any
// other exception, "G" no exception object.
//
// Test hook: when the environment variable VNM_VOPERROR_LOG names a file,
// each call is appended to it as one JSON line
// {"window","title","kind","number","class","message"} (window as decimal
// text) and no dialog is shown.
#include <cstdint>

#define VOP_ERROR_API extern "C" __attribute__((visibility("default")))

// window: native id of the form (0 for none); number: 0 from the forms.
VOP_ERROR_API void PGnMostrarError(uintptr_t window, const char16_t* formTitle, const char16_t* kind,
                                   int32_t number, const char16_t* exceptionClass,
                                   const char16_t* exceptionMessage);

using TPGnMostrarError = decltype(&PGnMostrarError);
