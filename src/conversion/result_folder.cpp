#include "conversion/result_folder.h"
