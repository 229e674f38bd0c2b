#include "document/rtf_bookmark_scanner.h"
