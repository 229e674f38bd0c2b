#include "conversion/template_listing.h"
