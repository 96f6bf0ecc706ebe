#include "host/host_app.h"

int main(int argc, char** argv) { return host_run(quennet_settings, argc, argv); }
