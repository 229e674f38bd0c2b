#include "document/document_conversion.h"
