// The plug-in's entry: the module descriptor the host reads when it loads the
// library. The descriptor joins this file with the host interface.
