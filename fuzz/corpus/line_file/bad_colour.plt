OziExplorer Track Point File Version 2.1
WGS 84
Altitude is in Feet
Reserved 3
0,1,red,made 1-2-2026
2
49.1,11.2,1,300
49.5,12.9,0,310
