#include "description/description_file.h"
