#include "conversion/conversion_run.h"
