#pragma once
// Symbol visibility of the exported classes: libztg.so is built with hidden visibility,
// so only what carries ZTG_API is part of its interface.
#define ZTG_API __attribute__((visibility("default")))
