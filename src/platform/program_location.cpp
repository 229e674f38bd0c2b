#include "platform/program_location.h"
