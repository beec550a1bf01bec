// expect: ok
OPENQASM 3.0;
int x = 1;
{
    int x = 2;
    {
        int y = x;
    }
}
int y = x;
