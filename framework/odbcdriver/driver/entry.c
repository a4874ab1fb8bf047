/* The driver library's own translation unit; the entry points come from the static library. */
int ulmaccess_driver_marker = 1;
