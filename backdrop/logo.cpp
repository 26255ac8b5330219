#include "backdrop/logo.h"

const uint8_t* LogoPicture;
