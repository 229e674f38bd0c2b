#include "document/html_anchor_scanner.h"
