OziExplorer Track Point File Version 2.1
WGS 84
Altitude is in Feet
Reserved 3
0,2,255,made 1-2-2026
5
49.1,11.2,1,300
49.5,12.9,0,310
48.2,13.5,0,0
47.0,20.0,1,0
48.5,11.0,0,0
