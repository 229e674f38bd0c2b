#include "document/template_location.h"
