// The GDAL helpers of the picture tests, shared with these.
#include "../../pictures/tests/gdal_support.cpp"
