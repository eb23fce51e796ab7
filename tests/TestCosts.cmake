# ctest starts the costliest tests first; a test without a cost starts after them, in the order
# the tests were found. Without costs the slowest tests, found last, would start last, and a run on
# two cores would end with one of them running alone. A run keeps the times it measured under
# Testing/Temporary in its build folder, and from then on those take over from the costs here.
#
# Seconds each of the slowest tests took on two cores of a shared machine, in the plain tree and in
# the sanitized one ("-": not timed there, where it takes at least its plain time); only their order
# counts. A test with a parameter is named here without the description of its parameter that
# follows "  # GetParam() = " in ctest's name.
set(keldara_test_costs
    "121 - SoftwareFixtures/FixtureFindings.FindsItsOwnFaultAndNoOther/effect_hang_in_constructor"
    "92 - CheckupSideBySide.OurPluginsAndZamMeasureAsOneAfterAnother"
    "73 - ReportTabSelfTest.FirstRunWritesItsReportWithCrLfOrFailsOnTheWrite"
    "62 - BenchStop.APluginCallThatNeverReturnsEndsTheRunAfterOneMinute"
    "61 - ChildCopyEnd.NoChildCopyOrExchangeFolderOutlivesTheRun"
    "54 - CheckupSideBySide.InstancesThatAffectEachOtherAreMeasuredAloneAgain"
    "51 - AiReportBenchMode.ZaMaximX2WrittenWithCrLfLineEnds"
    "49 - AudioBench.OptionsChooseTheInputAndTheKey"
    "43 - StressBenchMode.ARealLimiterHoldsUp"
    "41 - HarnessRun.ZamMaximiserRunsEveryTestCleanly"
    "40 - CurveFixture.TestReverbAt384kHzReadsItsWhiteUnitEnergyResponseUpToNyquist"
    "39 - TipSelfTest.RowsFollowWhatTheDisplayLetsTheWindowHear"
    "38 - StereoZam/SoftwareBenchZam.IsBuiltProperly/\"ZamVerb\""
    "37 - LiveBenchMode.CacheFolderFollowsTheUsersEnvironment"
    "36 - AudioFileReader.ReadsEveryFormatAtEveryRateMonoAndStereo"
    "34 - BenchTextCheck.AWireSaysOnlyWhatWasMeasured"
    "34 - AiReportBenchMode.TwoPluginsComparedAfterTheirBlocks"
    "33 - UiShotRuns.CheckupAnswersTheSessionQuestionAndQuickLeavesItOpen"
    "33 - ChecksAnalyzer.InstalledLimiterAtItsDefaults"
    "33 - Behaviours/HarnessFault.CostsOnlyItsTestOrEndsTheLoad/hang_in_fresh_load"
    "32 - LiveBenchMode.LiveCurveLinesUpWithTheSweepInTheUsersCacheFolder"
    "32 48 HardwareInsert.ThroughACableTheResponseIsFlatAndAlignedWithTheRoundTrip"
    "32 82 Checkup.ZamReverbTypedAsReverbGetsItsTailMeasuredFirst"
    "29 - CardBenchMode.WritesCardsAndVideoWithoutADisplay"
    "26 - SoftwareFixtures/FixtureFindings.FindsItsOwnFaultAndNoOther/effect_hang_in_fresh_load"
    "24 - StressBenchMode.ASlowSaveCompletesInPlaceAndNoKnobsMovesNothing"
    "24 - BenchTextCheck.ASilentPluginIsNotJudgedOnWhatNeedsItsSignal"
    "23 - MainWindowLife.ClosingWhileThePluginHangsInAMeasurementEndsWithExitCodeZero"
    "23 - Faults/FindingPagesRealRun.BigBuffersRowNamesTheFault/HUNG"
    "23 - AiReportBenchMode.ASilentPluginsResponseAndControlsAreNotMeasured"
    "22 69 MaterialRender.LongFilesAreCutAtTheCapAndTheRenderLimit"
    "22 46 MainWindowControls.StoreKeepsTheCurvesAndItsMenuRenamesAndDeletesThem"
    "22 - FftWisdomCache.EveryCacheStateGivesTheSameCurveAndLeavesWisdomThatReadsBack"
    "21 62 RevealVideo.TracesDrawThemselvesFromTheLeftThenHold"
    "21 - BenchStop.AFirstSignalAbortsTheRunWithoutWritingItsResult"
    "21 - Behaviours/HarnessFault.CostsOnlyItsTestOrEndsTheLoad/hang_on_big_block"
    "20 - RealTransforms.LongTransformsInPlaceHoldWithinTwelveDigits"
    "20 - CheckupBenchMode.EffectGetsTheEightReportLines"
    "19 - StereoZam/SoftwareBenchZam.IsBuiltProperly/\"ZaMaximX2\""
    "19 - SoftwareFixtures/FixtureFindings.FindsItsOwnFaultAndNoOther/effect_save_resets_sound"
    "19 - SoftwareFixtures/FixtureFindings.FindsItsOwnFaultAndNoOther/effect_hang_on_big_block"
    "19 - FollowUpChecks.FlatEqIsNotJudged"
    "18 - SoftwareFixtures/FixtureFindings.FindsItsOwnFaultAndNoOther/synth_ignore_note_off"
    "18 - SoftwareFixtures/FixtureFindings.FindsItsOwnFaultAndNoOther/effect_nan_during_save"
    "18 51 RevealVideo.IsAnEightSecondSixtyFrameHighProfileStream"
    "18 - AiReportBenchMode.InstrumentGetsOnlyItsSoftwareTests"
    "17 - SoftwareResultFile.EveryKeyTravelsBothWays"
    "17 - LiveBenchMode.UnwritableFilesEndTheRunWithAnError"
    "17 - CheckupBenchMode.ResonanceSuppressorPlanComesBeforeTheReport"
    "17 - BenchOptionErrors.ParamsThatCannotBeSetEndTheRunBeforeMeasuring"
    "16 - UiShotRuns.ListenPutsThePlayHeadAtItsSecondOnTheAudioFile"
    "16 - UiShot.UsageErrorsEndWithoutAPictureAndAnUnknownPoseWithOne"
    "16 - SoftwareFixtures/FixtureFindings.FindsItsOwnFaultAndNoOther/effect_ppq_lfo"
    "16 - SoftwareFixtures/FixtureFindings.FindsItsOwnFaultAndNoOther/effect_locked_save"
    "16 - SoftwareFixtures/FixtureFindings.FindsItsOwnFaultAndNoOther/effect_level_lfo"
    "16 - CheckupBenchMode.InstrumentIsGradedWithoutSignalMeasurements"
    "16 - ChecksBenchMode.EqLinearPhaseLine"
    "16 - ChecksAnalyzer.LongDelayStillRingingAtTheEndOfTheBurstIsSearchedFurther"
    "16 - Behaviours/HarnessFault.CostsOnlyItsTestOrEndsTheLoad/recursion_beside_second"
    "16 - Behaviours/HarnessFault.CostsOnlyItsTestOrEndsTheLoad/crash_on_empty_block"
    "16 - AiReportBenchMode.UnwritableOutputIsAnError"
    "15 - SoftwareBenchMode.CleanInstrumentThroughChildCopies"
    "15 - MainExports.OurEffectAtPlus6DbReadsSoInTheReportTheFilesAndTheClipboard"
    "15 - DynamicsAnalyzer.TimesTheBurstCannotGiveSayWhy"
    "15 - CurveBenchMode.LimiterEndToEndWithCsv"
    "15 - Behaviours/HarnessFault.CostsOnlyItsTestOrEndsTheLoad/fpe_beside_second"
    "14 - DecayAnalyzer.ReadsTheTestReverbsT60At384kHz"
    "9 29 MaterialStimuli.ResonanceTestPlantsItsLinesAndTheLoneNote"
    "7 12 MaterialStimuli.ResonanceTestGlidesFromEightHundredToThirtyTwoHundredHertz"
    "6 17 ResonanceCuts.AGainCutsEverythingAlikeAtOnce"
    "7 21 ResonanceCuts.OurEffectAsAWireAndAsASixDecibelCut"
    "7 14 ResonanceCuts.ACutThatStartsLateIsTimed"
    "3 14 ResonanceCuts.AWireChangesNothingAndNeverReacts"
    "4 42 LiveSignals.NoiseAndResonanceSourcesLoopTheirStimulus"
    "6 16 MaterialRender.ResonanceTestIsScoredOverItsPlantedStretch"
    "6 38 KeyDetection.TheSingerReadsCMajor"
    "8 37 PitchScore.AWireScoresTheSingersOwnDistance"
    "7 - FftWisdomCache.OnlyAProcessThatTimedATransformTheWisdomLackedWritesIt"
)

foreach(keldara_cost_entry IN LISTS keldara_test_costs)
    string(REGEX MATCH "^([0-9]+) ([0-9]+|-) (.+)$" keldara_cost_fields "${keldara_cost_entry}")
    if(keldara_tests_sanitized AND NOT CMAKE_MATCH_2 STREQUAL "-")
        set("keldara_cost_of_${CMAKE_MATCH_3}" "${CMAKE_MATCH_2}")
    else()
        set("keldara_cost_of_${CMAKE_MATCH_3}" "${CMAKE_MATCH_1}")
    endif()
endforeach()

foreach(test_name IN LISTS keldara_tests_TESTS)
    string(REGEX REPLACE "  # GetParam\\(\\) = .*$" "" test_family "${test_name}")
    if(DEFINED "keldara_cost_of_${test_family}")
        set_tests_properties("${test_name}" PROPERTIES COST "${keldara_cost_of_${test_family}}")
    endif()
endforeach()
