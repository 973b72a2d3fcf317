var s = 'x'; // c
var t = "y"; /* d */
