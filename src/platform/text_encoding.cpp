#include "platform/text_encoding.h"
