#include "pages/pages.h"

PageRef DrawPage;
PageRef BackgroundPage;
