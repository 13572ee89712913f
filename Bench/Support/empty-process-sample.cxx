/* Does nothing: what a per-sample call costs before any processing. */
void processSample(array<double>& ioSample)
{
}
