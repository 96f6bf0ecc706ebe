// The instruction table's one row list: row number, mnemonic (exact, case counts)
// and handler. The table, the handler tokens and the look-up by name all come from
// it. Mnemonics that stand in two rows name the same handler in both.
//
// Rows whose family is not built yet name mvl_unbuilt, which does nothing.
#pragma once

#define MVL_INSTRUCTION_ROWS(MVL_ROW) \
    MVL_ROW(  0, "JPZ", mvl_op_JPZ) \
    MVL_ROW(  1, "NOP", mvl_op_NOP) \
    MVL_ROW(  2, "BEG", mvl_op_BEG) \
    MVL_ROW(  3, "END", mvl_op_END) \
    MVL_ROW(  4, "Init", mvl_unbuilt) \
    MVL_ROW(  5, "SCHB", mvl_unbuilt) \
    MVL_ROW(  6, "FD01", mvl_unbuilt) \
    MVL_ROW(  7, "FD10", mvl_unbuilt) \
    MVL_ROW(  8, "FFR", mvl_unbuilt) \
    MVL_ROW(  9, "FFS", mvl_unbuilt) \
    MVL_ROW( 10, "AND", mvl_unbuilt) \
    MVL_ROW( 11, "OR", mvl_unbuilt) \
    MVL_ROW( 12, "Not", mvl_unbuilt) \
    MVL_ROW( 13, "SHR", mvl_unbuilt) \
    MVL_ROW( 14, "SHL", mvl_unbuilt) \
    MVL_ROW( 15, "ROR", mvl_unbuilt) \
    MVL_ROW( 16, "ROL", mvl_unbuilt) \
    MVL_ROW( 17, "NEGW", mvl_unbuilt) \
    MVL_ROW( 18, "ADDW", mvl_unbuilt) \
    MVL_ROW( 19, "SUBW", mvl_unbuilt) \
    MVL_ROW( 20, "MULW", mvl_unbuilt) \
    MVL_ROW( 21, "DIVW", mvl_unbuilt) \
    MVL_ROW( 22, "MODW", mvl_unbuilt) \
    MVL_ROW( 23, "VRZ", mvl_unbuilt) \
    MVL_ROW( 24, "CMPW", mvl_unbuilt) \
    MVL_ROW( 25, "BGW", mvl_unbuilt) \
    MVL_ROW( 26, "SCHW", mvl_unbuilt) \
    MVL_ROW( 27, "MUXW", mvl_unbuilt) \
    MVL_ROW( 28, "SHRW", mvl_unbuilt) \
    MVL_ROW( 29, "SHLW", mvl_unbuilt) \
    MVL_ROW( 30, "RORW", mvl_unbuilt) \
    MVL_ROW( 31, "ROLW", mvl_unbuilt) \
    MVL_ROW( 32, "ADDF", mvl_unbuilt) \
    MVL_ROW( 33, "SUBF", mvl_unbuilt) \
    MVL_ROW( 34, "MULF", mvl_unbuilt) \
    MVL_ROW( 35, "DIVF", mvl_unbuilt) \
    MVL_ROW( 36, "CMPF", mvl_unbuilt) \
    MVL_ROW( 37, "BGF", mvl_unbuilt) \
    MVL_ROW( 38, "GMF", mvl_unbuilt) \
    MVL_ROW( 39, "SCHF", mvl_unbuilt) \
    MVL_ROW( 40, "MUXF", mvl_unbuilt) \
    MVL_ROW( 41, "PID", mvl_unbuilt) \
    MVL_ROW( 42, "AV", mvl_unbuilt) \
    MVL_ROW( 43, "EV", mvl_unbuilt) \
    MVL_ROW( 44, "TG", mvl_unbuilt) \
    MVL_ROW( 45, "SZG", mvl_unbuilt) \
    MVL_ROW( 46, "Abs", mvl_unbuilt) \
    MVL_ROW( 47, "Sgn", mvl_unbuilt) \
    MVL_ROW( 48, "Sin", mvl_unbuilt) \
    MVL_ROW( 49, "Cos", mvl_unbuilt) \
    MVL_ROW( 50, "Tan", mvl_unbuilt) \
    MVL_ROW( 51, "Arctan", mvl_unbuilt) \
    MVL_ROW( 52, "Sqrt", mvl_unbuilt) \
    MVL_ROW( 53, "Exp", mvl_unbuilt) \
    MVL_ROW( 54, "Pow", mvl_unbuilt) \
    MVL_ROW( 55, "Ln", mvl_unbuilt) \
    MVL_ROW( 56, "Log", mvl_unbuilt) \
    MVL_ROW( 57, "IG", mvl_unbuilt) \
    MVL_ROW( 58, "PG", mvl_unbuilt) \
    MVL_ROW( 59, "PT1", mvl_unbuilt) \
    MVL_ROW( 60, "PLG", mvl_unbuilt) \
    MVL_ROW( 61, "BASM", mvl_unbuilt) \
    MVL_ROW( 62, "DPGF", mvl_unbuilt) \
    MVL_ROW( 63, "DPSR", mvl_unbuilt) \
    MVL_ROW( 64, "LOSE", mvl_unbuilt) \
    MVL_ROW( 65, "LZI", mvl_unbuilt) \
    MVL_ROW( 66, "RANF", mvl_unbuilt) \
    MVL_ROW( 67, "RANW", mvl_unbuilt) \
    MVL_ROW( 68, "TBF", mvl_unbuilt) \
    MVL_ROW( 69, "VBF", mvl_unbuilt) \
    MVL_ROW( 70, "ZSGF", mvl_unbuilt) \
    MVL_ROW( 71, "NEGL", mvl_unbuilt) \
    MVL_ROW( 72, "ADDL", mvl_unbuilt) \
    MVL_ROW( 73, "SUBL", mvl_unbuilt) \
    MVL_ROW( 74, "MULL", mvl_unbuilt) \
    MVL_ROW( 75, "DIVL", mvl_unbuilt) \
    MVL_ROW( 76, "MODL", mvl_unbuilt) \
    MVL_ROW( 77, "CMPL", mvl_unbuilt) \
    MVL_ROW( 78, "BGL", mvl_unbuilt) \
    MVL_ROW( 79, "SCHL", mvl_unbuilt) \
    MVL_ROW( 80, "MUXL", mvl_unbuilt) \
    MVL_ROW( 81, "SHRL", mvl_unbuilt) \
    MVL_ROW( 82, "SHLL", mvl_unbuilt) \
    MVL_ROW( 83, "RORL", mvl_unbuilt) \
    MVL_ROW( 84, "ROLL", mvl_unbuilt) \
    MVL_ROW( 85, "ADDT", mvl_unbuilt) \
    MVL_ROW( 86, "CMPT", mvl_unbuilt) \
    MVL_ROW( 87, "SCHT", mvl_unbuilt) \
    MVL_ROW( 88, "MUXT", mvl_unbuilt) \
    MVL_ROW( 89, "ABB", mvl_unbuilt) \
    MVL_ROW( 90, "ABY", mvl_unbuilt) \
    MVL_ROW( 91, "AB8V", mvl_unbuilt) \
    MVL_ROW( 92, "AB16", mvl_unbuilt) \
    MVL_ROW( 93, "ABW", mvl_unbuilt) \
    MVL_ROW( 94, "AYB", mvl_unbuilt) \
    MVL_ROW( 95, "AYY", mvl_unbuilt) \
    MVL_ROW( 96, "AYW", mvl_unbuilt) \
    MVL_ROW( 97, "AYF", mvl_unbuilt) \
    MVL_ROW( 98, "AFY", mvl_unbuilt) \
    MVL_ROW( 99, "AFW", mvl_unbuilt) \
    MVL_ROW(100, "AFL", mvl_unbuilt) \
    MVL_ROW(101, "AFF", mvl_unbuilt) \
    MVL_ROW(102, "AF8V", mvl_unbuilt) \
    MVL_ROW(103, "AWB", mvl_unbuilt) \
    MVL_ROW(104, "AWY", mvl_unbuilt) \
    MVL_ROW(105, "AWW", mvl_unbuilt) \
    MVL_ROW(106, "AW8V", mvl_unbuilt) \
    MVL_ROW(107, "AW16", mvl_unbuilt) \
    MVL_ROW(108, "AWL", mvl_unbuilt) \
    MVL_ROW(109, "AW2L", mvl_unbuilt) \
    MVL_ROW(110, "AWF", mvl_unbuilt) \
    MVL_ROW(111, "ALW", mvl_unbuilt) \
    MVL_ROW(112, "ALW2", mvl_unbuilt) \
    MVL_ROW(113, "ALL", mvl_unbuilt) \
    MVL_ROW(114, "AL8V", mvl_unbuilt) \
    MVL_ROW(115, "ALF", mvl_unbuilt) \
    MVL_ROW(116, "ASS", mvl_unbuilt) \
    MVL_ROW(117, "AT8V", mvl_unbuilt) \
    MVL_ROW(118, "AT16", mvl_unbuilt) \
    MVL_ROW(119, "ConvBB", mvl_unbuilt) \
    MVL_ROW(120, "ConvBY", mvl_unbuilt) \
    MVL_ROW(121, "ConvBNY", mvl_unbuilt) \
    MVL_ROW(122, "ConvBW", mvl_unbuilt) \
    MVL_ROW(123, "ConvBNW", mvl_unbuilt) \
    MVL_ROW(124, "ConvBL", mvl_unbuilt) \
    MVL_ROW(125, "ConvBNL", mvl_unbuilt) \
    MVL_ROW(126, "ConvBF", mvl_unbuilt) \
    MVL_ROW(127, "ConvBT", mvl_unbuilt) \
    MVL_ROW(128, "ConvYB", mvl_unbuilt) \
    MVL_ROW(129, "ConvYBN", mvl_unbuilt) \
    MVL_ROW(130, "ConvYY", mvl_unbuilt) \
    MVL_ROW(131, "ConvYW", mvl_unbuilt) \
    MVL_ROW(132, "ConvYNW", mvl_unbuilt) \
    MVL_ROW(133, "ConvYL", mvl_unbuilt) \
    MVL_ROW(134, "ConvYNL", mvl_unbuilt) \
    MVL_ROW(135, "ConvYF", mvl_unbuilt) \
    MVL_ROW(136, "ConvYT", mvl_unbuilt) \
    MVL_ROW(137, "ConvWB", mvl_unbuilt) \
    MVL_ROW(138, "ConvWBN", mvl_unbuilt) \
    MVL_ROW(139, "ConvWY", mvl_unbuilt) \
    MVL_ROW(140, "ConvWYN", mvl_unbuilt) \
    MVL_ROW(141, "ConvWW", mvl_unbuilt) \
    MVL_ROW(142, "ConvWL", mvl_unbuilt) \
    MVL_ROW(143, "ConvWNL", mvl_unbuilt) \
    MVL_ROW(144, "ConvWF", mvl_unbuilt) \
    MVL_ROW(145, "ConvWT", mvl_unbuilt) \
    MVL_ROW(146, "ConvLB", mvl_unbuilt) \
    MVL_ROW(147, "ConvLBN", mvl_unbuilt) \
    MVL_ROW(148, "ConvLY", mvl_unbuilt) \
    MVL_ROW(149, "ConvLYN", mvl_unbuilt) \
    MVL_ROW(150, "ConvLW", mvl_unbuilt) \
    MVL_ROW(151, "ConvLWN", mvl_unbuilt) \
    MVL_ROW(152, "ConvLL", mvl_unbuilt) \
    MVL_ROW(153, "ConvLF", mvl_unbuilt) \
    MVL_ROW(154, "ConvLT", mvl_unbuilt) \
    MVL_ROW(155, "ConvFB", mvl_unbuilt) \
    MVL_ROW(156, "ConvFY", mvl_unbuilt) \
    MVL_ROW(157, "ConvFW", mvl_unbuilt) \
    MVL_ROW(158, "ConvFL", mvl_unbuilt) \
    MVL_ROW(159, "ConvFF", mvl_unbuilt) \
    MVL_ROW(160, "ConvFT", mvl_unbuilt) \
    MVL_ROW(161, "ConvTB", mvl_unbuilt) \
    MVL_ROW(162, "ConvTY", mvl_unbuilt) \
    MVL_ROW(163, "ConvTW", mvl_unbuilt) \
    MVL_ROW(164, "ConvTL", mvl_unbuilt) \
    MVL_ROW(165, "ConvTF", mvl_unbuilt) \
    MVL_ROW(166, "ConvTT", mvl_unbuilt) \
    MVL_ROW(167, "V16B", mvl_unbuilt) \
    MVL_ROW(168, "V16Y", mvl_unbuilt) \
    MVL_ROW(169, "V16W", mvl_unbuilt) \
    MVL_ROW(170, "V16L", mvl_unbuilt) \
    MVL_ROW(171, "V16F", mvl_unbuilt) \
    MVL_ROW(172, "V16T", mvl_unbuilt) \
    MVL_ROW(173, "CouplerDest", mvl_unbuilt) \
    MVL_ROW(174, "MUXF", mvl_unbuilt) \
    MVL_ROW(175, "MUXL", mvl_unbuilt) \
    MVL_ROW(176, "MUXW", mvl_unbuilt) \
    MVL_ROW(177, "MUXY", mvl_unbuilt) \
    MVL_ROW(178, "MINF", mvl_unbuilt) \
    MVL_ROW(179, "MINL", mvl_unbuilt) \
    MVL_ROW(180, "MINW", mvl_unbuilt) \
    MVL_ROW(181, "MINY", mvl_unbuilt) \
    MVL_ROW(182, "MAXF", mvl_unbuilt) \
    MVL_ROW(183, "MAXL", mvl_unbuilt) \
    MVL_ROW(184, "MAXW", mvl_unbuilt) \
    MVL_ROW(185, "MAXY", mvl_unbuilt) \
    MVL_ROW(186, "BGF", mvl_unbuilt) \
    MVL_ROW(187, "BGL", mvl_unbuilt) \
    MVL_ROW(188, "BGW", mvl_unbuilt) \
    MVL_ROW(189, "BGY", mvl_unbuilt) \
    MVL_ROW(190, "GMF", mvl_unbuilt) \
    MVL_ROW(191, "GML", mvl_unbuilt) \
    MVL_ROW(192, "GMW", mvl_unbuilt) \
    MVL_ROW(193, "GMY", mvl_unbuilt) \
    MVL_ROW(194, "CMPF", mvl_unbuilt) \
    MVL_ROW(195, "CMPNEF", mvl_unbuilt) \
    MVL_ROW(196, "CMPLF", mvl_unbuilt) \
    MVL_ROW(197, "CMPEF", mvl_unbuilt) \
    MVL_ROW(198, "CMPGF", mvl_unbuilt) \
    MVL_ROW(199, "CMPLEF", mvl_unbuilt) \
    MVL_ROW(200, "CMPGEF", mvl_unbuilt) \
    MVL_ROW(201, "CMPL", mvl_unbuilt) \
    MVL_ROW(202, "CMPNEL", mvl_unbuilt) \
    MVL_ROW(203, "CMPLL", mvl_unbuilt) \
    MVL_ROW(204, "CMPEL", mvl_unbuilt) \
    MVL_ROW(205, "CMPGL", mvl_unbuilt) \
    MVL_ROW(206, "CMPLEL", mvl_unbuilt) \
    MVL_ROW(207, "CMPGEL", mvl_unbuilt) \
    MVL_ROW(208, "CMPW", mvl_unbuilt) \
    MVL_ROW(209, "CMPNEW", mvl_unbuilt) \
    MVL_ROW(210, "CMPLW", mvl_unbuilt) \
    MVL_ROW(211, "CMPEW", mvl_unbuilt) \
    MVL_ROW(212, "CMPGW", mvl_unbuilt) \
    MVL_ROW(213, "CMPLEW", mvl_unbuilt) \
    MVL_ROW(214, "CMPGEW", mvl_unbuilt) \
    MVL_ROW(215, "CMPNEY", mvl_unbuilt) \
    MVL_ROW(216, "CMPLY", mvl_unbuilt) \
    MVL_ROW(217, "CMPEY", mvl_unbuilt) \
    MVL_ROW(218, "CMPGY", mvl_unbuilt) \
    MVL_ROW(219, "CMPLEY", mvl_unbuilt) \
    MVL_ROW(220, "CMPGEY", mvl_unbuilt) \
    MVL_ROW(221, "SCHF", mvl_unbuilt) \
    MVL_ROW(222, "SCHL", mvl_unbuilt) \
    MVL_ROW(223, "SCHW", mvl_unbuilt) \
    MVL_ROW(224, "SCHY", mvl_unbuilt) \
    MVL_ROW(225, "SCHB", mvl_unbuilt) \
    MVL_ROW(226, "ARCH04", mvl_unbuilt) \
    MVL_ROW(227, "UHR04", mvl_unbuilt) \
    MVL_ROW(228, "ABS", mvl_unbuilt) \
    MVL_ROW(229, "APR8", mvl_unbuilt) \
    MVL_ROW(230, "CMPDT", mvl_unbuilt) \
    MVL_ROW(231, "CMPTIME", mvl_unbuilt) \
    MVL_ROW(232, "CMPDATE", mvl_unbuilt) \
    MVL_ROW(233, "CMPTOD", mvl_unbuilt) \
    MVL_ROW(234, "RTC", mvl_unbuilt) \
    MVL_ROW(235, "TON", mvl_unbuilt) \
    MVL_ROW(236, "TOF", mvl_unbuilt) \
    MVL_ROW(237, "TP", mvl_unbuilt) \
    MVL_ROW(238, "TIMEaddTIME", mvl_unbuilt) \
    MVL_ROW(239, "TODaddTIME", mvl_unbuilt) \
    MVL_ROW(240, "DTaddTIME", mvl_unbuilt) \
    MVL_ROW(241, "TIMEsubTIME", mvl_unbuilt) \
    MVL_ROW(242, "TODsubTIME", mvl_unbuilt) \
    MVL_ROW(243, "TODsubTOD", mvl_unbuilt) \
    MVL_ROW(244, "DATEsubDATE", mvl_unbuilt) \
    MVL_ROW(245, "DTsubTIME", mvl_unbuilt) \
    MVL_ROW(246, "DTsubDT", mvl_unbuilt) \
    MVL_ROW(247, "TIMEmul", mvl_unbuilt) \
    MVL_ROW(248, "TIMEdiv", mvl_unbuilt) \
    MVL_ROW(249, "DATEccTOD", mvl_unbuilt) \
    MVL_ROW(250, "DT2DATE", mvl_unbuilt) \
    MVL_ROW(251, "DT2TOD", mvl_unbuilt) \
    MVL_ROW(252, "DT2DOW", mvl_unbuilt) \
    MVL_ROW(253, "DT2MOY", mvl_unbuilt) \
    MVL_ROW(254, "DATE2DOW", mvl_unbuilt) \
    MVL_ROW(255, "DATE2MOY", mvl_unbuilt) \
    MVL_ROW(256, "DT2DOM", mvl_unbuilt) \
    MVL_ROW(257, "DT2DOY", mvl_unbuilt) \
    MVL_ROW(258, "DT2YEAR", mvl_unbuilt) \
    MVL_ROW(259, "DATE2DOM", mvl_unbuilt) \
    MVL_ROW(260, "DATE2DOY", mvl_unbuilt) \
    MVL_ROW(261, "DATE2YEAR", mvl_unbuilt) \
    MVL_ROW(262, "FB744", mvl_unbuilt) \
    MVL_ROW(263, "FB703", mvl_unbuilt) \
    MVL_ROW(264, "FB719", mvl_unbuilt) \
    MVL_ROW(265, "FB743", mvl_unbuilt) \
    MVL_ROW(266, "FB704", mvl_unbuilt) \
    MVL_ROW(267, "FB748", mvl_unbuilt) \
    MVL_ROW(268, "FB711", mvl_unbuilt) \
    MVL_ROW(269, "FB730", mvl_unbuilt) \
    MVL_ROW(270, "FB737", mvl_unbuilt) \
    MVL_ROW(271, "FB705", mvl_unbuilt) \
    MVL_ROW(272, "FB707", mvl_unbuilt) \
    MVL_ROW(273, "FB710", mvl_unbuilt) \
    MVL_ROW(274, "FB716", mvl_unbuilt) \
    MVL_ROW(275, "FB717", mvl_unbuilt) \
    MVL_ROW(276, "FB731", mvl_unbuilt) \
    MVL_ROW(277, "FB752", mvl_unbuilt) \
    MVL_ROW(278, "FB718", mvl_unbuilt) \
    MVL_ROW(279, "FB706", mvl_unbuilt) \
    MVL_ROW(280, "FB733", mvl_unbuilt) \
    MVL_ROW(281, "FB734", mvl_unbuilt) \
    MVL_ROW(282, "FB740", mvl_unbuilt) \
    MVL_ROW(283, "FB727", mvl_unbuilt) \
    MVL_ROW(284, "FB738", mvl_unbuilt) \
    MVL_ROW(285, "FB741", mvl_unbuilt) \
    MVL_ROW(286, "FB747", mvl_unbuilt) \
    MVL_ROW(287, "FB723", mvl_unbuilt) \
    MVL_ROW(288, "FB721", mvl_unbuilt) \
    MVL_ROW(289, "FB722", mvl_unbuilt) \
    MVL_ROW(290, "FB724", mvl_unbuilt) \
    MVL_ROW(291, "FB725", mvl_unbuilt) \
    MVL_ROW(292, "FB729", mvl_unbuilt) \
    MVL_ROW(293, "FB739", mvl_unbuilt) \
    MVL_ROW(294, "FB745", mvl_unbuilt) \
    MVL_ROW(295, "FB746", mvl_unbuilt) \
    MVL_ROW(296, "FB749", mvl_unbuilt) \
    MVL_ROW(297, "FB750", mvl_unbuilt) \
    MVL_ROW(298, "FB751", mvl_unbuilt) \
    MVL_ROW(299, "FB735", mvl_unbuilt) \
    MVL_ROW(300, "FB736", mvl_unbuilt) \
    MVL_ROW(301, "FB901", mvl_unbuilt) \
    MVL_ROW(302, "ORLAAND", mvl_unbuilt) \
    MVL_ROW(303, "ORLAOR", mvl_unbuilt) \
    MVL_ROW(304, "ORLANOT", mvl_unbuilt) \
    MVL_ROW(305, "NORMALISE", mvl_unbuilt) \
    MVL_ROW(306, "SCALE", mvl_unbuilt) \
    MVL_ROW(307, "COMPARE", mvl_unbuilt) \
    MVL_ROW(308, "CLEAR", mvl_unbuilt) \
    MVL_ROW(309, "ORLAANDSP", mvl_unbuilt) \
    MVL_ROW(310, "LEDCLEAR", mvl_unbuilt) \
    MVL_ROW(311, "ORLARSP", mvl_unbuilt)
