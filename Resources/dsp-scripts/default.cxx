/* The program's first script: the audio passes through unchanged. */
string name = "Default";
string description = "Passes the audio through unchanged";

void processBlock(BlockData& data)
{
}
