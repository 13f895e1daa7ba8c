#include <unistd.h>
int main;
