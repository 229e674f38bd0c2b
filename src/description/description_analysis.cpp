#include "description/description_analysis.h"
