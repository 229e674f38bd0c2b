#include "document/narrow_text.h"
