// Entry point of the gemwall program (placeholder until the hosts land).
int main() { return 0; }
