#include "document/template_conversion.h"
