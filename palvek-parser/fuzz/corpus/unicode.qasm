OPENQASM 2.0;
qreg ét٣[2];
h ét٣; cx ét٣[0],　ét٣[1];
