#include "conversion/static_files.h"
