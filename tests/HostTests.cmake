# The built bundles, loaded through JUCE's own VST3 hosting as a host does. Needs a display
# (scripts/test.sh runs CTest under Xvfb).
if(TARGET vemora_vst3host)
    set(host_common --state --editor --stereo-buses --programs 128 --params 1120
        --param-name 0=BANK --param-name 1=PROGRAM --param-name 2=VOLUME --param-name "35=OSC 1 PITCH"
        --param-name "136=Sequencer Length" --param-name 856=eM_StepVel5_64 --param-name "861=LFO 1 FREQUENCY"
        --param-name "862=CC# 0" --param-name "863=MOD WHEEL" --param-name 869=VOLUME --param-name "990=AT# 0"
        --param-name 1118=PITCHBEND --param-name 1119=CHANNELPRESS)

    add_test(NAME host.VemoraInstrument
        COMMAND vemora_vst3host "${CMAKE_BINARY_DIR}/VST3/VemoraInstrument.vst3"
                --name VemoraInstrument --category "Instrument|Synth" --synth ${host_common}
                --screenshot "${CMAKE_BINARY_DIR}/VemoraInstrument-editor.png")

    add_test(NAME host.VemoraControl
        COMMAND vemora_vst3host "${CMAKE_BINARY_DIR}/VST3/VemoraControl.vst3"
                --name VemoraControl --category "Fx" --effect ${host_common}
                --screenshot "${CMAKE_BINARY_DIR}/VemoraControl-editor.png")

    # Each host test runs with a fresh HOME of its own (the plug-ins write their settings folder there).
    foreach(name VemoraInstrument VemoraControl)
        set(home "${CMAKE_BINARY_DIR}/host-test-home/${name}")
        add_test(NAME host.prepare_home.${name}
            COMMAND sh -c "rm -rf '${home}' && mkdir -p '${home}'")
        set_tests_properties(host.prepare_home.${name} PROPERTIES FIXTURES_SETUP host_home_${name})
        set_tests_properties(host.${name} PROPERTIES
            TIMEOUT 120 ENVIRONMENT "HOME=${home}" FIXTURES_REQUIRED host_home_${name})
    endforeach()
endif()
